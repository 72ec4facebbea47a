object Form1: TForm1
  Caption = 'ok'
  object Button1: TButton
    Caption 'missing'
  end
end
