object Form1: TForm
  Caption = 'Broken'
  object Button1: TButton
    Caption = 'Go'
    OnClick = Button1Click
  end
end
