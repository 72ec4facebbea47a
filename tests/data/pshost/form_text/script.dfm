object Form1: TForm
  Caption = 'Hello'
end
