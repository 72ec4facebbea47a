object Form1: TForm1
  Caption = 'one'
  Hint = 'two
    'three'
end
